#pragma once
// ParamDocument: the one owner of the parameter image.
//
// It holds the image, its validation, the undo history and the group selection, and it is
// the only one that writes the image. Every edit comes in through one of the operations
// below, named after what makes it (a page, a map editor, a block read from the unit, a
// file, New, undo and redo, the event log), and is announced once by changed() with its
// origin and the bytes it changed. The pages, the map editors and the window observe it;
// the command timer hands it the blocks it reads.
//
// A commit runs the steps the technicians' manual calls Commit: the change, the event log
// step, the validation, the history step; its announcement tells whether a history entry
// was recorded (the window then starts Program when "Programming after change" is ticked).
//
// The document knows nothing of pages or map editors: the edit session (src/session) works
// out the next image, page rules and maps included, and hands it over whole (commitImage,
// prepareImage); the document only applies, validates, records and announces it.

#include "params/history.h"
#include "params/param_groups.h"
#include "params/param_image.h"

#include <QObject>
#include <QString>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

enum class EditOrigin : std::uint8_t {
    Start,     // the image backup at start-up
    Page,      // a page control, "Set TPS", a motorcycle chosen on the Bike page
    MapEditor, // a closed change group of a map editor
    Command,   // the page read before Program, Verify, Save and at close
    New,       // the defaults of New and New for actual page
    File,      // a parameter file opened
    ReadBlock, // a block read from the unit
    UnitReply, // the validation a reply of the unit asks for
    Undo,
    Redo,
    Log,     // an image found in the event log
    Compare, // values taken over from the unit or a file in the compare window
};

// What caused a change, for the event log record: an action text, a source text and a
// source integer. A part left empty keeps the log's pending value.
struct ChangeSource {
    std::optional<QString> action;
    std::optional<QString> name;
    std::optional<int> code;

    // A control or a map sheet committed ("FormFinalise" / "TabEvent").
    static ChangeSource control(int code, const QString &name, const QString &action);
    // A command that reads the page first ("MenuSave", "MenuVerify", "MenuProgram").
    static ChangeSource command(const QString &action);
    // Only the source integer (New -1, Open -2).
    static ChangeSource codeOnly(int code);
    // A block Read received ("Read_from_unit", "", the block number).
    static ChangeSource readBlock(int block);
    // Values taken in the compare window ("CompareTake", "FormCompare", how many).
    static ChangeSource compareTake(int count);
};

struct DocumentChange {
    EditOrigin origin = EditOrigin::Page;
    std::bitset<kImageSize> bytes; // the bytes whose value changed
    bool recorded = false;         // the history recorded a new entry
    int page = -1;                 // undo and redo: the page to bring to the front

    bool changed(int offset) const { return bytes.test(static_cast<std::size_t>(offset)); }
    // Whether a field the file reader selects by `group` changed.
    bool groupChanged(int group) const;
};

class ParamDocument : public QObject {
    Q_OBJECT
public:
    using Edit = std::function<void(ParamImage &)>;

    explicit ParamDocument(QObject *parent = nullptr);

    const ParamImage &image() const { return m_image; }
    const History &history() const { return m_history; }
    // The groups the last New or Open selected.
    const GroupSelection &groups() const { return m_groups; }

    // Start-up: validates `image`, makes it the document's image and the history's only
    // entry (recorded on `activePage`).
    void start(const ParamImage &image, int activePage);

    // A committed edit: the change, the log step, the validation, the history step (on
    // `activePage`). Returns whether the history recorded an entry.
    bool commit(EditOrigin origin, const ChangeSource &source, const Edit &edit, int activePage);
    // The same with the next image worked out by the caller.
    bool commitImage(EditOrigin origin, const ChangeSource &source, const ParamImage &next,
                     int activePage);
    // The page read before a command: the change, the log step and the validation; the
    // history is not touched.
    void prepare(const ChangeSource &source, const Edit &edit);
    void prepareImage(const ChangeSource &source, const ParamImage &next);
    // New without the commit: selects the page's groups (all for kAllGroups) and returns the
    // image with `first` (may be empty) and then those groups' defaults with the preset of
    // the image's bike applied.
    ParamImage defaultsImage(int page, const Edit &first = {});
    // Open without the commit: selects the page's groups and returns the image with what
    // they read from `loaded` (see applyFile).
    ParamImage fileImage(const ParamImage &loaded, int page,
                         const std::bitset<kImageSize> &alsoRead = {});
    // New: `first` (may be empty) and then the defaults of the page's groups (all for
    // kAllGroups) with the preset of the image's bike, committed.
    bool resetToDefaults(int page, const ChangeSource &source, int activePage,
                         const Edit &first = {});
    // The preset of the image's bike for the groups the last New or Open selected.
    void applyBikePreset(ParamImage &image) const;
    // Open: an image loaded from a file, committed. For one page only the fields its group
    // reads from the file are taken (and the bytes in `alsoRead`, stored by a key of that
    // group); every other field keeps its value.
    bool applyFile(const ParamImage &loaded, int page, const ChangeSource &source, int activePage,
                   const std::bitset<kImageSize> &alsoRead = {});

    // Read: one block of the unit's memory (block 1 holds bytes 0-99, block 2 the rest),
    // with its log step.
    void storeBlock(int block, const std::uint8_t *data, std::size_t size);
    // The validation a reply of the unit asks for; announced only when it changed a byte.
    void validate(EditOrigin origin = EditOrigin::UnitReply);

    // One step back or forward in the history; false when there is none.
    bool undo();
    bool redo();
    // A whole image from elsewhere (the event log), neither validated nor recorded.
    void replace(EditOrigin origin, const ParamImage &image);

signals:
    void changed(const DocumentChange &change);
    // The event log step, before the validation: the image after the change and what caused
    // it. Observers are called at once (a direct connection), so the log sees each step.
    void stepTaken(const ParamImage &image, const ChangeSource &source);
    // Every validation, at its place among the image rules: settings that every validation
    // clamps as well (the window's language and port) are clamped by their owner.
    void validating();

private:
    void logStep(const ChangeSource &source);
    void validateImage();
    // Emits changed() when a byte changed, an entry was recorded, a page is to be shown, or
    // `always`.
    void announce(EditOrigin origin, const ParamImage &before, bool recorded = false, int page = -1,
                  bool always = false);
    bool restore(const std::optional<History::Restore> &entry, EditOrigin origin);

    ParamImage m_image{};
    History m_history;
    GroupSelection m_groups;
};
