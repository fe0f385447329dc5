#pragma once
// The three map editors of the pages (TPS sensor calibration on the Miscellaneous page, the
// advance map, the servo curve): their models, their sheets, and what a commit takes from
// them and gives them. The image transfers themselves are session/sheet_transfer.
//
// The edit session owns one PageMaps. It shows a change of the document in the sheets
// (showSheets) and the graphs' reference markers (showMarkers), reads the map side of the
// Advance and Servo pages (readPage), writes what the sheets hold and the document does not
// yet into an image being committed (writeHeldEdits), and turns a closed change group of an
// editor into the values the editor changed (editorChanges).

#include "params/page_values.h"
#include "params/param_image.h"
#include "session/sheet_transfer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TabModel;
struct LiveValues;

// What a closed change group of an editor changes besides its map, and what the event log
// names as its source.
struct EditorChanges {
    int code = 0;                   // the editor's change flags
    QString sheet;                  // the title of the edited sheet
    std::optional<int> baseAdvance; // the base advance marker was moved (degrees)
    std::optional<int> limiter;     // the limiter marker was moved (rpm)
    std::optional<int> advMapa;     // the advance map's load axis was switched
    std::optional<int> servoEnable; // the servo curve was switched on or off
    void applyTo(PageValues &values) const;
};

class PageMaps {
public:
    PageMaps();
    ~PageMaps();

    TabModel &tps() { return *m_tps; }
    TabModel &advance() { return *m_advance; }
    TabModel &servo() { return *m_servo; }
    PageEditors editors() const;

    // Called with the editor whose change group closed (also when a sheet is selected).
    void setEditorChanged(std::function<void(TabModel &)> handler);

    // Every map as `image` holds it.
    void showSheets(const ParamImage &image);
    // Both reference markers as `image` holds them.
    void showMarkers(const ParamImage &image);
    // The map side of reading a page (`image` is the image before the read): the Advance
    // page takes ADV_MAPA from the load axis and gives its base advance to the graph; the
    // Servo page converts the curve when "Percent" changed (returns true then) and switches
    // it on or off.
    bool readPage(int page, PageValues &values, const ParamImage &image);
    // Into an image being committed, the maps the sheets hold ahead of the document: an
    // editor's change group still open, and the servo curve just converted.
    void writeHeldEdits(ParamImage &image, bool servoConverted) const;
    // The values a closed change group of `editor` changed; `image` is the document's.
    EditorChanges editorChanges(const TabModel &editor, const ParamImage &image) const;

    // Closes what an editor has begun: the text of its open in-place editor is entered and
    // a run of repeated steps ends now instead of at its deadline (each reports its change
    // group as usual).
    void takeUnfinishedEdits();

    // Every tick: the live values into every editor, then the editor's own tick. Without a
    // connection the editors show no live point and no speed line.
    void tick(const LiveValues &live, bool connected);
    // The live values into every editor's live point at once, between ticks (a replay shows
    // its samples faster than the tick).
    void showLive(const LiveValues &live, bool connected);

private:
    std::unique_ptr<TabModel> m_tps;
    std::unique_ptr<TabModel> m_advance;
    std::unique_ptr<TabModel> m_servo;
    int m_autoscroll = 0; // one autoscroll choice shared by the three editors
    // The reference markers as last given to the editors (before their own clamping).
    int m_givenBaseAdvance = 0;
    int m_givenLimiter = 0;
};
