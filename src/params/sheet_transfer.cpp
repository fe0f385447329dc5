#include "params/sheet_transfer.h"

// The map sheet transfers are filled in with the sheet model; until then both directions
// leave the image and the sheets as they are.
void imageToSheets(const ParamImage &, PageValues &) {}

void sheetsToImage(const PageValues &, ParamImage &) {}
