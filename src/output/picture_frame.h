// Frames too small for their picture: one rule for every output road (files,
// printed pages, the clipboard). A picture holds its text and axes in a
// frame when the structure's labels and caption, or the spectra's header,
// axis numbers and ticks, laid out as the drawing lays them out, read
// there; a smaller frame is refused before anything is written.
#pragma once

// A frame in dots of the output.
struct PictureFrame {
    double across = 0.0;
    double down = 0.0;
};

// Whether the picture of kind (0 the structure, 1 the spectra) drawn on a
// device (0 a device context, 2 PostScript), in black and white
// (monochrome) or colour, holds its text and axes in a frame of
// across x down dots at dots_per_inch: in whole dots both rounded and with
// the fraction cut off, as the roads make whole dots of a frame.
bool PictureHolds(int kind, int device, double across, double down, double dots_per_inch, bool monochrome);
// The smallest frame that holds it: the frame itself when it does, else a
// frame of the grid of hundredths of an inch that holds it and of which
// neither side can be a hundredth smaller and hold it. That is the least
// frame of all, whatever the frame asked, when it is as large as the frame
// asked on both sides; else the frame asked bounds it, and keeps_across
// or keeps_down tells the side kept as asked where a hundredth less would
// hold the picture too. The frame itself when none up to 100 inches holds it.
struct HoldingFrame {
    PictureFrame frame;
    bool keeps_across = false;
    bool keeps_down = false;
};
HoldingFrame SmallestHoldingFrame(int kind, int device, double across, double down, double dots_per_inch,
                                  bool monochrome);
// PictureHolds; when the frame does not hold the picture, the message
// naming the smallest frame that does (in inches), and false. A picture
// drawn in place of the program's (picture_stand_in) is not measured.
bool FrameHoldsPicture(int kind, int device, double across, double down, double dots_per_inch, bool monochrome);
