// The locomotive's JPEG picture decoded by the Windows Imaging Component
// into a bitmap the window draws.
#pragma once

#include <windows.h>

#include <string>

namespace korvala {

struct Picture {
    HBITMAP bitmap = nullptr;  // null when the bytes are no picture
    int width = 0, height = 0;
};

// The caller owns the bitmap (DeleteObject).
Picture decodePicture(const std::string& bytes);

}  // namespace korvala
