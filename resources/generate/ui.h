#pragma once
// Painters of the pictures the windows and the start-up show: the panes' start pictures, the
// splash, the loader spinner, the hand cursor and the pictures that follow the window style.
#include "platform/graphics/bitmap.h"

TBitmap PaintStartScene();     // Form1/Image1: 800 x 600, 24-bit, a painted lakeside landscape
TBitmap PaintStartDrawing();   // Form1/Image2: 800 x 600, 24-bit, the same scene in pencil
TBitmap PaintSplashBackground();  // TSplashForm/Image2: 327 x 315, 24-bit
TBitmap PaintSplashLogo();        // TSplashForm/Image3: 124 x 124, 32-bit, pencil and brush
TBitmap PaintAboutLogo();         // TSplashForm/Image4: 380 x 105, 24-bit on white, the about banner's logo
TBitmap PaintDonationButton(bool french);  // TForm8/Image1 (English), Image2 (French): 136 x 60, 32-bit
TBitmap PaintLoaderFrames();      // TLoaderForm/Image1: 888 x 111, 32-bit, eight spinner frames
TBitmap PaintHandCursor();        // Form1/HAND: 32 x 32, 32-bit, finger tip at (11, 1)
// The parameters window's arrow (17 x 19, 32-bit) for style 1, 2 or 3.
TBitmap PaintStyleArrow(int style);
// The inner shadow over the preview (220 x 220, 32-bit) for style 1, 2 or 3.
TBitmap PaintInnerShadow(int style);
// A toolbar reflection (32-bit) for style 1, 2 or 3, `width` x 24.
TBitmap PaintReflection(int style, int width);
// The toolbar: icon n (1..17, 32 x 32, 32-bit), its greyed picture, and the 48 x 48 highlight.
TBitmap PaintToolbarIcon(int n);
TBitmap PaintToolbarIconOff(int n);
TBitmap PaintToolbarHighlight();
// The frame and text finishing: the frames window's swap pictogram (TForm5/Image2, 35 x 79) and
// custom-frame pictogram (TForm5/CustomFramePicto, 42 x 37), the text window's opacity scale
// (TForm9/TransparencyImage, 100 x 15, 24-bit), the moving strip over the result pane
// (Form1/Image6, 220 x 15; its stripes repeat every 22 pixels) and the veil (Form1/Image7,
// 16 x 16). All 32-bit except the scale.
TBitmap PaintSwapPictogram();
TBitmap PaintCustomFramePictogram();
TBitmap PaintTransparencyScale();
TBitmap PaintWorkingStrip();
TBitmap PaintVeil();
// The parameters window's script icon, 28 x 28, 32-bit: normal, and highlighted under the mouse.
TBitmap PaintScriptIcon(bool highlighted);
// The retouch brush window: the soft round tip (200 x 200, 24-bit, black in the middle, white
// from the circle touching the edges outward) and the size and strength icons (24 x 24, 32-bit).
TBitmap PaintRetouchTip();
TBitmap PaintRetouchSizeIcon();
TBitmap PaintRetouchStrengthIcon();
// The source modification window's vibrancy button: 32 x 32, 32-bit.
TBitmap PaintVibranceIcon();
