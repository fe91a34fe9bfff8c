#pragma once
// The resolution stored in a JPEG file's JFIF header, read and patched on the file's bytes.
#include <string>

// The resolution of a picture that gives none (a PNG, a BMP, a pasted picture).
inline constexpr int kDefaultDensity = 300;

// Dots per inch from the JFIF header in the first 50 bytes: 72..2400, and 300 when the file
// has no usable density (no JFIF signature, units 0, a density below 72, an unreadable file).
// Dots per centimetre are converted to dots per inch first.
int JpegDensity(const std::string& fileName);

// The resolution a picture file gives the photo it becomes: JpegDensity for a JPEG file (".jpg"
// or ".jpeg", any case), 300 for any other picture, as for a pasted one.
int PictureFileDensity(const std::string& fileName);

// The source resolution := JpegDensity(fileName).
void ReadJpegDensity(const std::string& fileName);

// Writes units 1 (dots per inch) and `dpi` as both densities into the JFIF header in place; the
// file keeps its length and every other byte. False when the file cannot be opened for writing
// or has no JFIF signature in its first 50 bytes (the file is then untouched).
bool WriteJpegDensity(const std::string& fileName, int dpi);
