/*
 * Moves the parameter image from one state to the next and tells observers which bytes differ. A
 * committed edit is worked out on a copy, stored in m_image, logged through stepTaken(),
 * validated, put in the history and then announced; prepareImage() leaves out the history step,
 * and storeBlock() the validation as well. Each operation that writes m_image first keeps a copy
 * of the old image, so that announce() can compare it with the final one. The group selection is
 * shared state: defaultsImage() and fileImage() set it, and applyBikePreset() uses it later.
 */
#include "params/param_document.h"

#include "params/defaults.h"
#include "params/image_rules.h"

#include <algorithm>

namespace {
const QString kReadAction = QStringLiteral("Read_from_unit");
} // namespace

ChangeSource ChangeSource::control(int code, const QString &name, const QString &action) {
    return ChangeSource{action, name, code};
}

ChangeSource ChangeSource::command(const QString &action) {
    return ChangeSource{action, std::nullopt, std::nullopt};
}

ChangeSource ChangeSource::codeOnly(int code) {
    return ChangeSource{std::nullopt, std::nullopt, code};
}

ChangeSource ChangeSource::readBlock(int block) {
    return ChangeSource{kReadAction, QString(), block};
}

ChangeSource ChangeSource::compareTake(int count) {
    return ChangeSource{QStringLiteral("CompareTake"), QStringLiteral("FormCompare"), count};
}

bool DocumentChange::groupChanged(int group) const {
    for (int offset = 0; offset < kImageSize; ++offset)
        if (changed(offset) && readerGroup(offset) == group)
            return true;
    return false;
}

ParamDocument::ParamDocument(QObject *parent) : QObject(parent) {}

void ParamDocument::logStep(const ChangeSource &source) {
    emit stepTaken(m_image, source);
}

void ParamDocument::validateImage() {
    ::validateImage(m_image, [this] { emit validating(); });
}

// Compares the image after all steps with `before`, so a byte that an edit changed and the
// validation put back does not count. An undo entry with page 1 is announced even when no byte
// differs, because its page must still come to the front.
void ParamDocument::announce(EditOrigin origin, const ParamImage &before, bool recorded, int page,
                             bool always) {
    DocumentChange change;
    change.origin = origin;
    for (int i = 0; i < kImageSize; ++i)
        change.bytes.set(static_cast<std::size_t>(i), before[i] != m_image[i]);
    change.recorded = recorded;
    change.page = page;
    if (always || change.bytes.any() || recorded || page >= 0)
        emit changed(change);
}

void ParamDocument::start(const ParamImage &image, int activePage) {
    const ParamImage before = m_image;
    m_image = image;
    // Runs before the history starts, so that undoing back to the first entry gives the corrected
    // image.
    validateImage();
    m_history.start(m_image, activePage);
    announce(EditOrigin::Start, before, false, -1, true);
}

bool ParamDocument::commit(EditOrigin origin, const ChangeSource &source, const Edit &edit,
                           int activePage) {
    ParamImage next = m_image;
    if (edit)
        edit(next);
    return commitImage(origin, source, next, activePage);
}

bool ParamDocument::commitImage(EditOrigin origin, const ChangeSource &source,
                                const ParamImage &next, int activePage) {
    const ParamImage before = m_image;
    m_image = next;
    // The order matters: the log step sends m_image, so it follows the assignment, and it precedes
    // the validation so that the log gets the values as edited. The history step comes after both
    // and stores the corrected image, which restore() can then bring back without validating.
    logStep(source);
    validateImage();
    const bool recorded = m_history.step(m_image, activePage);
    announce(origin, before, recorded);
    return recorded;
}

void ParamDocument::prepare(const ChangeSource &source, const Edit &edit) {
    ParamImage next = m_image;
    if (edit)
        edit(next);
    prepareImage(source, next);
}

void ParamDocument::prepareImage(const ChangeSource &source, const ParamImage &next) {
    const ParamImage before = m_image;
    m_image = next;
    logStep(source);
    validateImage();
    announce(EditOrigin::Command, before);
}

// Works on a copy, so m_image stays as it is and only the group selection changes. `first` runs
// before the reset, so the defaults win wherever both set the same byte.
ParamImage ParamDocument::defaultsImage(int page, const Edit &first) {
    ParamImage next = m_image;
    if (first)
        first(next);
    ::resetToDefaults(next, m_groups, page);
    return next;
}

ParamImage ParamDocument::fileImage(const ParamImage &loaded, int page,
                                    const std::bitset<kImageSize> &alsoRead) {
    m_groups.select(page);
    ParamImage next = m_image;
    takeReaderGroup(page, loaded, next, alsoRead);
    return next;
}

bool ParamDocument::resetToDefaults(int page, const ChangeSource &source, int activePage,
                                    const Edit &first) {
    return commitImage(EditOrigin::New, source, defaultsImage(page, first), activePage);
}

void ParamDocument::applyBikePreset(ParamImage &image) const {
    ::applyBikePreset(image, m_groups);
}

bool ParamDocument::applyFile(const ParamImage &loaded, int page, const ChangeSource &source,
                              int activePage, const std::bitset<kImageSize> &alsoRead) {
    return commitImage(EditOrigin::File, source, fileImage(loaded, page, alsoRead), activePage);
}

void ParamDocument::storeBlock(int block, const std::uint8_t *data, std::size_t size) {
    if (block < 1 || block > 2 || data == nullptr)
        return;
    const ParamImage before = m_image;
    // At most 100 bytes are copied, so block 2 fills offsets 100-199 and cannot run past the
    // image. With a size of 40 it sets 100-139 and leaves the rest.
    const std::size_t n = std::min<std::size_t>(size, kImageBlockSize);
    std::copy_n(data, n, m_image.begin() + (block - 1) * kImageBlockSize);
    logStep(ChangeSource::readBlock(block));
    announce(EditOrigin::ReadBlock, before);
}

void ParamDocument::validate(EditOrigin origin) {
    const ParamImage before = m_image;
    validateImage();
    announce(origin, before);
}

bool ParamDocument::restore(const std::optional<History::Restore> &entry, EditOrigin origin) {
    if (!entry)
        return false;
    const ParamImage before = m_image;
    m_image = entry->image;
    announce(origin, before, false, entry->page);
    return true;
}

bool ParamDocument::undo() {
    return restore(m_history.undo(), EditOrigin::Undo);
}

bool ParamDocument::redo() {
    return restore(m_history.redo(), EditOrigin::Redo);
}

void ParamDocument::replace(EditOrigin origin, const ParamImage &image) {
    const ParamImage before = m_image;
    m_image = image;
    announce(origin, before);
}
