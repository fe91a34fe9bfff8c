/*
 * Lists every built-in picture with its owner, name, stored format, expected size and painter, and
 * turns an entry into a file path, a checked bitmap and a fingerprint. PaintPicture calls the
 * entry's painter and rejects a picture whose size differs from the table. It then converts the
 * picture to the stored pixel layout and, for grey JPEGs, makes the three channels equal.
 * PaintedHash fingerprints that result, adding the alpha bytes when the picture is 32-bit. The
 * table lives in static storage and is reached only through BuiltinPictures, and PictureFileName
 * gives the path used for output and in the size error.
 */
#include "resources/generate/catalogue.h"

#include <stdexcept>

#include "resources/generate/generators.h"
#include "resources/generate/ui.h"

namespace {
using F = StoredFormat;

// The width and height in each row must match what its painter produces, or PaintPicture throws.
// Painters that take an argument are wrapped in capture-less lambdas, because only those convert
// to the plain function pointer the entry stores. A name may repeat under another owner, as
// "Image1" does under Repository, Form1 and TLoaderForm, because the path joins owner and name.
const PictureEntry kPictures[] = {
    {"Repository", "Image1", F::GreyJpeg, 1452, 1032, PaintOldPaper},
    {"Repository", "Form1ImageList1", F::ColourJpeg, 300, 600, PaintHatchTiles},
    {"Repository", "Form1ImageList2", F::ColourJpeg, 1250, 2000, PaintBrushStrip},
    {"Repository", "Form4ImageList1", F::ColourJpeg, 1280, 512, PaintPaperTextures},
    {"Repository", "RepositoryPencilImageList", F::ColourJpeg, 1280, 410, PaintPencilShadingTiles},
    {"Repository", "PencilStroke", F::Bmp, 100, 100, [] { return PaintPencilStroke(0); }},
    {"Repository", "PencilStroke2", F::Bmp, 100, 100, [] { return PaintPencilStroke(1); }},
    {"Repository", "PaintBrush3D", F::AlphaPng, 94, 95, [] { return PaintAlphaBrush("PaintBrush3D"); }},
    {"Repository", "StandardPaintBrush3D", F::AlphaPng, 94, 95, [] { return PaintAlphaBrush("StandardPaintBrush3D"); }},
    {"Repository", "PaintBrushSim", F::AlphaPng, 80, 80, [] { return PaintAlphaBrush("PaintBrushSim"); }},
    {"Repository", "PaintBrushSim2", F::AlphaPng, 54, 56, [] { return PaintAlphaBrush("PaintBrushSim2"); }},
    {"Repository", "PaintBrushSim3", F::AlphaPng, 38, 39, [] { return PaintAlphaBrush("PaintBrushSim3"); }},
    {"Repository", "Painting4Brush", F::AlphaPng, 507, 239, [] { return PaintAlphaBrush("Painting4Brush"); }},
    {"Repository", "Painting4Brush1", F::AlphaPng, 255, 180, [] { return PaintAlphaBrush("Painting4Brush1"); }},
    {"Repository", "Painting4Brush2", F::AlphaPng, 354, 114, [] { return PaintAlphaBrush("Painting4Brush2"); }},
    {"Repository", "Painting4Brush3", F::AlphaPng, 300, 126, [] { return PaintAlphaBrush("Painting4Brush3"); }},
    {"Repository", "Painting4Brush4", F::AlphaPng, 223, 115, [] { return PaintAlphaBrush("Painting4Brush4"); }},
    {"Repository", "CustomBrush", F::Bmp, 64, 64, PaintCustomBrushStart},
    {"Form1", "Image3", F::ColourJpeg, 512, 166, PaintPencilLineStrip},
    {"Form1", "PencilImage", F::GreyJpeg, 500, 500, PaintPastelPencil},
    {"Form1", "BrushImage", F::ColourJpeg, 250, 250, PaintBrushImage},
    {"Form1", "Watercolor_Texture", F::GreyJpeg, 1024, 768, PaintWatercolourTexture},
    {"Form1", "impasto_texture", F::GreyJpeg, 1024, 768, PaintImpastoTexture},
    // Start-up and the window styles.
    {"Form1", "Image1", F::ColourJpeg, 800, 600, PaintStartScene},
    {"Form1", "Image2", F::ColourJpeg, 800, 600, PaintStartDrawing},
    {"Form1", "HAND", F::AlphaPng, 32, 32, PaintHandCursor},
    {"TSplashForm", "Image2", F::ColourPng, 327, 315, PaintSplashBackground},
    {"TSplashForm", "Image3", F::AlphaPng, 124, 124, PaintSplashLogo},
    {"TSplashForm", "Image4", F::ColourPng, 380, 105, PaintAboutLogo},
    {"TLoaderForm", "Image1", F::AlphaPng, 888, 111, PaintLoaderFrames},
    {"TForm8", "Image1", F::AlphaPng, 136, 60, [] { return PaintDonationButton(false); }},
    {"TForm8", "Image2", F::AlphaPng, 136, 60, [] { return PaintDonationButton(true); }},
    {"TForm4", "Image5", F::AlphaPng, 17, 19, [] { return PaintStyleArrow(1); }},
    {"TForm4", "Image3", F::AlphaPng, 17, 19, [] { return PaintStyleArrow(2); }},
    {"TForm4", "Image9", F::AlphaPng, 17, 19, [] { return PaintStyleArrow(3); }},
    {"TForm4", "InnerShadowdark", F::AlphaPng, 220, 220, [] { return PaintInnerShadow(1); }},
    {"TForm4", "InnerShadowLightest", F::AlphaPng, 220, 220, [] { return PaintInnerShadow(2); }},
    {"TForm4", "InnerShadowLighter", F::AlphaPng, 220, 220, [] { return PaintInnerShadow(3); }},
    {"TForm4", "Image10", F::AlphaPng, 28, 28, [] { return PaintScriptIcon(true); }},
    {"TForm4", "Image11", F::AlphaPng, 28, 28, [] { return PaintScriptIcon(false); }},
    // Under the toolbar: the first of a pair lies under the icons on the left, the second under
    // the three on the right.
    {"Form1", "Reflection1", F::AlphaPng, 460, 24, [] { return PaintReflection(1, 460); }},
    {"Form1", "reflection2", F::AlphaPng, 120, 24, [] { return PaintReflection(1, 120); }},
    {"Form1", "Reflection3", F::AlphaPng, 460, 24, [] { return PaintReflection(2, 460); }},
    {"Form1", "Reflection4", F::AlphaPng, 120, 24, [] { return PaintReflection(2, 120); }},
    {"Form1", "Reflection5", F::AlphaPng, 460, 24, [] { return PaintReflection(3, 460); }},
    {"Form1", "Reflection6", F::AlphaPng, 120, 24, [] { return PaintReflection(3, 120); }},
    // The toolbar's icons, the greyed undo and redo, and the hover highlight.
    {"Form1", "icon1", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(1); }},
    {"Form1", "icon2", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(2); }},
    {"Form1", "icon3", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(3); }},
    {"Form1", "icon4", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(4); }},
    {"Form1", "icon5", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(5); }},
    {"Form1", "icon6", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(6); }},
    {"Form1", "icon7", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(7); }},
    {"Form1", "icon8", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(8); }},
    {"Form1", "icon9", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(9); }},
    {"Form1", "icon10", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(10); }},
    {"Form1", "icon11", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(11); }},
    {"Form1", "icon12", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(12); }},
    {"Form1", "icon13", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(13); }},
    {"Form1", "icon14", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(14); }},
    {"Form1", "icon15", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(15); }},
    {"Form1", "icon16", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(16); }},
    {"Form1", "icon17", F::AlphaPng, 32, 32, [] { return PaintToolbarIcon(17); }},
    {"Form1", "icon5off", F::AlphaPng, 32, 32, [] { return PaintToolbarIconOff(5); }},
    {"Form1", "icon6off", F::AlphaPng, 32, 32, [] { return PaintToolbarIconOff(6); }},
    {"Form1", "highlight", F::AlphaPng, 48, 48, PaintToolbarHighlight},
    // The retouch brush window: the brush tip and the icons beside its two sliders.
    {"TForm13", "Image4", F::ColourPng, 200, 200, PaintRetouchTip},
    {"TForm13", "Image2", F::AlphaPng, 24, 24, PaintRetouchSizeIcon},
    {"TForm13", "Image3", F::AlphaPng, 24, 24, PaintRetouchStrengthIcon},
    // Frames: the realistic and coloured frames, the custom frame, and the frames window's and
    // text window's pictures.
    {"TForm5", "Frame1", F::ColourJpeg, 1500, 1125, [] { return PaintFrame("Frame1"); }},
    {"TForm5", "Frame2", F::ColourJpeg, 1500, 1125, [] { return PaintFrame("Frame2"); }},
    {"TForm5", "Frame3", F::ColourJpeg, 1500, 1125, [] { return PaintFrame("Frame3"); }},
    {"TForm5", "Frame4", F::ColourJpeg, 1500, 1125, [] { return PaintFrame("Frame4"); }},
    {"TForm5", "Frame5", F::ColourJpeg, 1500, 1125, [] { return PaintFrame("Frame5"); }},
    {"TForm5", "Frame6", F::ColourJpeg, 2551, 1945, [] { return PaintFrame("Frame6"); }},
    {"TForm5", "Frame7", F::ColourJpeg, 892, 600, [] { return PaintFrame("Frame7"); }},
    {"TForm5", "Frame8", F::ColourJpeg, 799, 598, [] { return PaintFrame("Frame8"); }},
    {"TForm5", "Frame10", F::ColourJpeg, 1800, 1453, [] { return PaintFrame("Frame10"); }},
    {"TForm5", "Frame11", F::ColourJpeg, 1796, 1496, [] { return PaintFrame("Frame11"); }},
    {"TForm5", "frame12", F::ColourJpeg, 1800, 1475, [] { return PaintFrame("frame12"); }},
    {"TForm5", "frame13", F::ColourJpeg, 1800, 1514, [] { return PaintFrame("frame13"); }},
    {"TForm5", "frame14", F::ColourJpeg, 1800, 1466, [] { return PaintFrame("frame14"); }},
    {"Form1", "TransparentFrame", F::AlphaPng, 1500, 1516, PaintTransparentFrame},
    {"TForm5", "Image3", F::ColourJpeg, 200, 200, PaintFrameBackdrop},
    {"TForm5", "Image2", F::AlphaPng, 35, 79, PaintSwapPictogram},
    {"TForm5", "CustomFramePicto", F::AlphaPng, 42, 37, PaintCustomFramePictogram},
    {"TForm9", "TransparencyImage", F::ColourPng, 100, 15, PaintTransparencyScale},
    {"Form1", "Image6", F::AlphaPng, 220, 15, PaintWorkingStrip},
    {"Form1", "Image7", F::AlphaPng, 16, 16, PaintVeil},
    // Tool windows.
    {"TForm11", "Vibrance", F::AlphaPng, 32, 32, PaintVibranceIcon},
};
}  // namespace

// The span views the static array directly, so its size is the table's row count and it stays
// valid for the whole program.
std::span<const PictureEntry> BuiltinPictures() { return kPictures; }

// Both PNG kinds map to ".png" and Bmp maps to ".bmp". Every other format falls through to ".jpg",
// so both GreyJpeg and ColourJpeg do; for example {"TForm5", "Frame1", ColourJpeg} gives
// "TForm5/Frame1.jpg".
std::string PictureFileName(const PictureEntry& e) {
  const char* ext = e.format == StoredFormat::AlphaPng || e.format == StoredFormat::ColourPng ? ".png"
                    : e.format == StoredFormat::Bmp                                             ? ".bmp"
                                                                                                : ".jpg";
  // Converting the owner to std::string first makes each + concatenate text instead of doing
  // arithmetic on two const char* pointers.
  return std::string(e.owner) + "/" + e.name + ext;
}

TBitmap PaintPicture(const PictureEntry& e) {
  // The painter runs anew on every call, and nothing is cached between calls.
  TBitmap picture = e.paint();
  // The size is compared before any format change, and the message names the file, as in
  // "Form1/HAND.png: painted at the wrong size".
  if (picture.Width() != e.width || picture.Height() != e.height)
    throw std::logic_error(PictureFileName(e) + ": painted at the wrong size");
  // Only AlphaPng keeps an alpha channel, while ColourPng, Bmp and both JPEG kinds become 24-bit.
  // This guarantees the grey loop below a 3-byte step per pixel.
  PixelFormat want = e.format == StoredFormat::AlphaPng ? PixelFormat::pf32bit : PixelFormat::pf24bit;
  picture.SetPixelFormat(want);
  if (e.format == StoredFormat::GreyJpeg) {
    // Grey pictures are stored with one channel; keep the painted pixels in that form too.
    for (int y = 0; y < picture.Height(); ++y) {
      // Each scan line is stored in blue, green, red order, so p[2] is red and p[0] is blue.
      std::uint8_t* p = picture.ScanLine(y);
      // The weights 77 + 150 + 29 sum to 256, so the shift by 8 divides by 256 and white stays at
      // 255. A pure red pixel (B 0, G 0, R 255) gives 77 * 255 = 19635, and 19635 >> 8 = 76, which
      // is written to all three channels.
      for (int x = 0; x < picture.Width(); ++x, p += 3)
        p[0] = p[1] = p[2] = std::uint8_t((77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8);
    }
  }
  // The returned picture is 32-bit for AlphaPng and 24-bit for every other format. Grey JPEG
  // pictures already hold equal channels, so the stored file and the test's hash see the same
  // pixels.
  return picture;
}

std::uint64_t PaintedHash(const TBitmap& picture) {
  // The fingerprint starts from PictureHash over the colour data, and every alpha byte is folded
  // in after it.
  std::uint64_t h = PictureHash(picture);
  // Pictures that are not 32-bit return PictureHash unchanged, so for them the two fingerprints
  // are identical.
  if (picture.Format() != PixelFormat::pf32bit) return h;
  // Rows are visited top to bottom and pixels left to right. A change to any alpha byte, or to
  // where it sits, therefore changes the result.
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* p = picture.ScanLine(y);
    // In the 32-bit layout each pixel takes 4 bytes, with alpha in p[3] after blue, green and red.
    for (int x = 0; x < picture.Width(); ++x, p += 4) {
      h ^= p[3];
      // This is the FNV-1a step: xor in the byte, then multiply by the 64-bit FNV prime, letting
      // the product wrap modulo 2^64 as unsigned arithmetic does.
      h *= 1099511628211ull;
    }
  }
  // The colour part and the alpha part are chained into one 64-bit value. A picture with the same
  // colours but different alpha hashes differently.
  return h;
}
