// Exports: UDP messages between engine instances, and address look-ups.
// Those that allocate (buffers, pending entries, the receive memory, address
// strings) run inside the export boundary: out of memory gives the export's
// failure result and a log line, never an exception in the host.
#include "core/context.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {
vx::NetLayer& net() { return vx::engine().net; }
}  // namespace

VX_API vx_bool VX_CALL NET_Init(void) {
    return vx::guardExport("NET_Init", vx_bool{0}, [] { return static_cast<vx_bool>(net().init() ? 1 : 0); });
}
VX_API void VX_CALL NET_Free(void) { net().free(); }
VX_API int32_t VX_CALL NET_InitSocket(uint16_t Port) { return net().initSocket(Port); }
VX_API void VX_CALL NET_Clear(void) { net().clear(); }
VX_API vx_bool VX_CALL NET_Write(const void* Data, int32_t Length) { return net().write(Data, Length) ? 1 : 0; }

VX_API int32_t VX_CALL NET_Send(const char* Host, uint16_t Port, vx_bool Reliable) {
    return vx::guardExport("NET_Send", int32_t{-1}, [&] { return net().send(Host, Port, Reliable != 0); });
}

VX_API int32_t VX_CALL NET_Recv(void* Buffer, int32_t Size, const char** Host, int32_t* Port, int32_t* Length) {
    bool failed = true;
    const int32_t result = vx::guardExport("NET_Recv", int32_t{-1}, [&] {
        const int32_t r = net().receive(Buffer, Size, Host, Port, Length);
        failed = false;
        return r;
    });
    if (failed && Length) *Length = -1;  // as when nothing was received
    return result;
}

VX_API void VX_CALL NET_Update(void) { vx::guardExport("NET_Update", [] { net().update(); }); }
VX_API void VX_CALL NET_ClearAPL(void) { net().clearPending(); }
VX_API const char* VX_CALL NET_GetLocalIP(void) {
    return vx::guardExport("NET_GetLocalIP", "", [] { return net().lookups().localIP(); });
}
VX_API const char* VX_CALL NET_GetExternalIP(void) {
    return vx::guardExport("NET_GetExternalIP", static_cast<const char*>(nullptr),
                           [] { return net().lookups().externalIP(); });
}
VX_API const char* VX_CALL NET_HostToIP(const char* Name) {
    return vx::guardExport("NET_HostToIP", static_cast<const char*>(nullptr),
                           [&] { return net().lookups().hostToIP(Name); });
}
VX_API const char* VX_CALL NET_GetHost(void) {
    return vx::guardExport("NET_GetHost", "", [] { return net().lookups().hostName(); });
}
