/*
 * Turns the bytes of a JPEG file into a 32-bit bitmap through the Windows Imaging Component. The
 * bytes pass through a memory stream, a decoder, the first frame and a format converter, whose
 * pixels are copied into a DIB section. A step that fails jumps to the one exit, which returns a
 * Picture without a bitmap.
 */
#include "win32/wic_picture.h"

#include <wincodec.h>

#include <vector>

namespace korvala {

namespace {

// Releases its COM pointer at the end of its scope. Copying one would release the same pointer
// twice.
template <class T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

}  // namespace

Picture decodePicture(const std::string& bytes) {
    Picture picture;
    if (bytes.empty() || bytes.size() > 0x7fffffff) return picture;
    // The block below ends before done, so its COM pointers are released before CoUninitialize. If
    // this call fails, for example because the thread is already in another COM mode, decoding
    // still goes on and there is nothing to undo.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        Com<IWICImagingFactory> factory;
        Com<IWICStream> stream;
        Com<IWICBitmapDecoder> decoder;
        Com<IWICBitmapFrameDecode> frame;
        Com<IWICFormatConverter> converter;
        UINT width = 0, height = 0;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.out()))) ||
            FAILED(factory->CreateStream(stream.out())) ||
            FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                                static_cast<DWORD>(bytes.size()))) ||
            FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())))
            goto done;
        {
            // Other formats that WIC can read, such as PNG, are turned away here.
            GUID format{};
            if (FAILED(decoder->GetContainerFormat(&format)) || format != GUID_ContainerFormatJpeg) goto done;
        }
        // The limit on the sides keeps the buffer size within 32 bits: 16384 * 4 * 16384 is 2 to
        // the power of 30.
        if (FAILED(decoder->GetFrame(0, frame.out())) || FAILED(factory->CreateFormatConverter(converter.out())) ||
            FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                         WICBitmapPaletteTypeCustom)) ||
            FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 || height > 16384)
            goto done;
        {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = static_cast<LONG>(width);
            info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top row first
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            void* pixels = nullptr;
            HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
            if (!bitmap) goto done;
            if (FAILED(converter->CopyPixels(nullptr, width * 4, width * 4 * height, static_cast<BYTE*>(pixels)))) {
                DeleteObject(bitmap);
                goto done;
            }
            picture = {bitmap, static_cast<int>(width), static_cast<int>(height)};
        }
    }
done:
    if (SUCCEEDED(init)) CoUninitialize();
    return picture;
}

}  // namespace korvala
