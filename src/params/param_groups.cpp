/*
 * Finds the reader group of an image byte and copies one page's bytes between images.
 */
#include "params/param_groups.h"

#include "params/field_table.h"

int readerGroup(int offset) {
    const FieldDef *field = fieldAt(offset);
    return field ? field->readerGroup : kNoGroup;
}

// A byte outside the page's group is still taken when marked in `alsoRead`.
void takeReaderGroup(int page, const ParamImage &loaded, ParamImage &image,
                     const std::bitset<kImageSize> &alsoRead) {
    for (int offset = 0; offset < kImageSize; ++offset)
        if (page == kAllGroups || readerGroup(offset) == page || alsoRead.test(size_t(offset)))
            image[offset] = loaded[offset];
}
