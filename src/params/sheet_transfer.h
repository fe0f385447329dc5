#pragma once
// Transfers between the parameter image and the three map sheets of the page values
// (TPS calibration, advance map with its load axis mode, servo curve). Each direction
// leaves a sheet alone while its pointer in PageValues is null.

#include "params/page_values.h"
#include "params/param_image.h"

void imageToSheets(const ParamImage &image, PageValues &values);
void sheetsToImage(const PageValues &values, ParamImage &image);
