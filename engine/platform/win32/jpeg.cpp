// JPEG images through the Windows Imaging Component, which every Windows
// since XP SP3 (and Wine) carries, so the DLL needs no decoder of its own.
#include <windows.h>
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "platform/platform.h"

namespace vx::platform {

namespace {

// Holds one COM interface and releases it on every way out.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (p_) p_->Release();
    }
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// COM on the calling thread for the length of one decode. A thread that
// already has an apartment keeps it (of either kind: the factory is free
// threaded); one that has none gets one and loses it again afterwards, so the
// host's threads are left as they were.
class ComScope {
public:
    ComScope() {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ok_ = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
        balance_ = SUCCEEDED(hr);  // S_FALSE too: every success needs its CoUninitialize
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (balance_) CoUninitialize();
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    bool balance_ = false;
};

bool withinLimits(UINT width, UINT height, const JpegLimits& limits) {
    return width > 0 && height > 0 && int64_t(width) <= limits.maxSide && int64_t(height) <= limits.maxSide &&
           int64_t(width) * int64_t(height) <= limits.maxPixels;
}

// Copies the frame as `format` (converted when it is not the frame's own)
// with `bytesPerPixel`, rows without padding.
bool copyAs(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, REFWICPixelFormatGUID format,
            unsigned bytesPerPixel, UINT width, UINT height, std::vector<uint8_t>* pixels) {
    const uint64_t stride = uint64_t(width) * bytesPerPixel;
    const uint64_t total = stride * height;
    if (total > 0xFFFFFFFFu) return false;  // CopyPixels counts bytes in 32 bits
    const WICRect all{0, 0, INT(width), INT(height)};
    WICPixelFormatGUID own{};
    if (SUCCEEDED(frame->GetPixelFormat(&own)) && IsEqualGUID(own, format)) {
        pixels->assign(size_t(total), 0);
        return SUCCEEDED(frame->CopyPixels(&all, UINT(stride), UINT(total), pixels->data()));
    }
    ComRef<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.out()))) return false;
    if (FAILED(converter->Initialize(frame, format, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    pixels->assign(size_t(total), 0);
    return SUCCEEDED(converter->CopyPixels(&all, UINT(stride), UINT(total), pixels->data()));
}

// 24-bit red, green, blue from whichever form the system's converter gives.
// WIC names formats by their bytes in memory: 24bppRGB is red, green, blue.
// Not every converter (older Windows, Wine) turns every JPEG form into it, so
// the GDI order, 32-bit BGRA and plain grey are taken and rearranged here.
bool copyAsRgb(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, UINT width, UINT height,
               std::vector<uint8_t>* rgb) {
    if (copyAs(factory, frame, GUID_WICPixelFormat24bppRGB, 3, width, height, rgb)) return true;
    if (copyAs(factory, frame, GUID_WICPixelFormat24bppBGR, 3, width, height, rgb)) {
        for (size_t i = 0; i + 2 < rgb->size(); i += 3) std::swap((*rgb)[i], (*rgb)[i + 2]);
        return true;
    }
    std::vector<uint8_t> other;
    const size_t pixels = size_t(width) * height;
    if (copyAs(factory, frame, GUID_WICPixelFormat8bppGray, 1, width, height, &other)) {
        rgb->resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i) (*rgb)[i * 3] = (*rgb)[i * 3 + 1] = (*rgb)[i * 3 + 2] = other[i];
        return true;
    }
    if (copyAs(factory, frame, GUID_WICPixelFormat32bppBGRA, 4, width, height, &other)) {
        rgb->resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i) {
            (*rgb)[i * 3] = other[i * 4 + 2];
            (*rgb)[i * 3 + 1] = other[i * 4 + 1];
            (*rgb)[i * 3 + 2] = other[i * 4];
        }
        return true;
    }
    return false;
}

bool decode(const void* data, size_t size, const JpegLimits& limits, UINT* width, UINT* height,
            std::vector<uint8_t>* rgb) {
    if (size == 0 || size > 0xFFFFFFFFu) return false;
    ComRef<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out()))))
        return false;
    // The factory's own stream reads the caller's bytes where they are.
    ComRef<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.out()))) return false;
    if (FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), DWORD(size))))
        return false;
    // The JPEG decoder itself, not whichever one recognises the bytes: a PNG
    // or a bitmap is not a JPEG file here either.
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, decoder.out()))) return false;
    if (FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) return false;
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return false;
    // The size comes from the header; nothing of the image is set aside yet.
    if (FAILED(frame->GetSize(width, height)) || !withinLimits(*width, *height, limits)) return false;
    return copyAsRgb(factory.get(), frame.get(), *width, *height, rgb);
}

}  // namespace

bool decodeJpeg(const void* data, size_t size, const JpegLimits& limits, int32_t* width, int32_t* height,
                std::vector<uint8_t>* rgb) {
    ComScope com;
    UINT w = 0, h = 0;
    bool ok = false;
    if (com.ok()) {
        try {
            ok = decode(data, size, limits, &w, &h, rgb);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        rgb->clear();
        return false;
    }
    *width = int32_t(w);
    *height = int32_t(h);
    return true;
}

}  // namespace vx::platform
