// Pictures on the system clipboard. The clipboard of X and Wayland knows no
// Windows metafile formats: a metafile goes as its bytes under a format
// named by its MIME type ("image/x-wmf", "image/x-emf"); a bitmap goes as an
// image (PNG and BMP among its targets).
#pragma once

#include <string>
#include <vector>

class wxBitmap;

enum class ClipboardResult { kDone, kOpenFailed, kSetFailed };

ClipboardResult PutBytesOnClipboard(const std::string& mime_type, const std::vector<unsigned char>& bytes);
ClipboardResult PutBitmapOnClipboard(const wxBitmap& bitmap);
