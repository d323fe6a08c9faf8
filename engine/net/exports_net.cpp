// Exports: UDP messages between engine instances, and address look-ups.
#include "core/context.h"
#include "vornix.h"

namespace {
vx::NetLayer& net() { return vx::engine().net; }
}  // namespace

VX_API vx_bool VX_CALL NET_Init(void) { return net().init() ? 1 : 0; }
VX_API void VX_CALL NET_Free(void) { net().free(); }
VX_API int32_t VX_CALL NET_InitSocket(uint16_t Port) { return net().initSocket(Port); }
VX_API void VX_CALL NET_Clear(void) { net().clear(); }
VX_API vx_bool VX_CALL NET_Write(const void* Data, int32_t Length) { return net().write(Data, Length) ? 1 : 0; }

VX_API int32_t VX_CALL NET_Send(const char* Host, uint16_t Port, vx_bool Reliable) {
    return net().send(Host, Port, Reliable != 0);
}

VX_API int32_t VX_CALL NET_Recv(void* Buffer, int32_t Size, const char** Host, int32_t* Port, int32_t* Length) {
    return net().receive(Buffer, Size, Host, Port, Length);
}

VX_API void VX_CALL NET_Update(void) { net().update(); }
VX_API void VX_CALL NET_ClearAPL(void) { net().clearPending(); }
VX_API const char* VX_CALL NET_GetLocalIP(void) { return net().lookups().localIP(); }
VX_API const char* VX_CALL NET_GetExternalIP(void) { return net().lookups().externalIP(); }
VX_API const char* VX_CALL NET_HostToIP(const char* Name) { return net().lookups().hostToIP(Name); }
VX_API const char* VX_CALL NET_GetHost(void) { return net().lookups().hostName(); }
