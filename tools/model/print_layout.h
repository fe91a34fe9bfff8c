#pragma once
// The print preview's arithmetic, apart from any printer: where the small page picture sits in
// the window, where the drawing sits on it, the "full page" scale and where the drawing lands on
// the printed page. Whole numbers, truncating divisions; a zero divisor draws nothing instead
// of failing.
#include <string>

struct PrintPage {
  int PW = 0, PH = 0;  // printable area in printer dots
  int sx = 1, sy = 1;  // printer dots per screen pixel (dots per inch div 96, at least 1)
};

// The printer's dots per screen pixel: dpi div 96, at least 1 so that a coarse printer still
// gets a picture.
int DotsPerPixel(int dpi);

struct PagePreview {
  bool valid = false;                       // false: nothing can be drawn (a zero size somewhere)
  int left = 0, top = 0, width = 0, height = 0;  // the page picture in the window
  bool drawing = false;                     // the drawing's rectangle below can be drawn
  int px = 0, py = 0, pw = 0, ph = 0;       // the drawing on the page picture
};

// The page picture for a client area of clientWidth × clientHeight (its left 180 pixels hold
// the controls) and the drawing (RW × RH) on it at `scale` percent, moved by (ox, oy) preview
// pixels.
PagePreview PreviewPlacement(const PrintPage& page, bool portrait, int clientWidth, int clientHeight, int RW, int RH,
                             int scale, int ox, int oy);

// "Full page": the largest scale at which the whole drawing fits the page, less 5 points, kept
// within 5 to 1000.
int FullPageScale(const PrintPage& page, int RW, int RH);

struct PrintedRect {
  bool valid = false;
  int left = 0, top = 0, width = 0, height = 0;  // in printer dots
};

// Where the drawing goes on the page: 94 % of its size at `scale`, centred, moved by the
// preview offset carried over in proportion to the page picture's size (previewWidth ×
// previewHeight).
PrintedRect PrintPlacement(const PrintPage& page, int RW, int RH, int scale, int ox, int oy, int previewWidth,
                           int previewHeight);

// The scale typed into its field: the number before a final "%", or the whole text; no number
// gives the lowest scale, a number beyond any integer the highest. Kept within 5 to 1000.
int ReadPrintScale(const std::string& text);

// An offset label's number (100 when it reads as none).
int ReadOffset(const std::string& text);

// Whether the PDF file at `path` reached the disk whole: its data flushed to the disk without
// error, and the file ending as a finished PDF does ("startxref", an offset inside the file,
// "%%EOF"). A PDF cut short by a full disk lacks its end. False with the reason otherwise.
bool PdfFileComplete(const std::string& path, std::string& reason);
