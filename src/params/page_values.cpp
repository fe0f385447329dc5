/*
 * Copies values between image and pages by walking the field table, skipping entries without a
 * page value in both directions.
 */
#include "params/page_values.h"

#include "params/field_table.h"

PageValues pageValuesFromImage(const ParamImage &image) {
    PageValues v;
    for (const FieldDef &f : fieldTable())
        if (f.value.valid())
            f.value.of(v) = f.toDisplay(image);
    // Corrected after the loop, which fills in the unadjusted values; a later write therefore
    // passes on the shown ones.
    v.channels = shownChannels(v.channels);
    v.input1 = shownInputCode(v.input1, kInput1MaxCode);
    v.input2 = shownInputCode(v.input2, kInput2MaxCode);
    return v;
}

void pageValuesToImage(const PageValues &v, ParamImage &image, bool serviceMode) {
    for (const FieldDef &f : fieldTable())
        if (f.value.valid())
            f.store(f.value.of(v), image);
    // Outside service mode the unit must run with the factory compensation.
    if (!serviceMode)
        for (int c = 0; c < kChannelCount; ++c)
            image[AdrbKompenz + c] = kFactoryCompensation;
}
