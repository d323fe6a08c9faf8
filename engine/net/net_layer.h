// The UDP message layer behind the NET_ exports: one non-blocking socket, a
// write buffer the host composes its message in, reliable messages that are
// acknowledged, resent and delivered once. Nothing runs in the background:
// resends happen when the host calls update().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/address_lookups.h"
#include "net/datagram.h"
#include "net/pending_list.h"
#include "net/receive_memory.h"
#include "platform/platform.h"

namespace vx {

class NetLayer {
public:
    // The millisecond tick source; tests replace it to step through resends.
    using Clock = std::function<uint32_t()>;

    // The receive memory's room for each sender's messages, and for all.
    explicit NetLayer(size_t receivedPerSender = kReceiveMemoryPerSender,
                      size_t receivedCapacity = kReceiveMemoryCapacity)
        : received_(kReceiveHorizonMs, receivedPerSender, receivedCapacity) {}
    ~NetLayer() { free(); }
    NetLayer(const NetLayer&) = delete;
    NetLayer& operator=(const NetLayer&) = delete;

    bool init();
    void free();
    // The socket handle, 0 on failure; port 0 binds a free port.
    int32_t initSocket(uint16_t port);
    void clear() { writeLength_ = 1; }
    bool write(const void* data, int32_t length);
    // Bytes sent, -1 when sending failed or was refused, 0 when not ready.
    // A null host broadcasts a plain message.
    int32_t send(const char* host, uint16_t port, bool reliable);
    // The message length, -1 when nothing arrived, 0 when not ready or for an
    // empty message. The host string stays valid until the next receive.
    int32_t receive(void* buffer, int32_t size, const char** host, int32_t* port, int32_t* length);
    void update();
    void clearPending() { pending_.clear(); }

    AddressLookups& lookups() { return lookups_; }

    void setClock(Clock clock) { clock_ = std::move(clock); }
    bool initialised() const { return initialised_; }
    bool hasSocket() const { return socket_ != platform::kNoSocket; }
    uint16_t localPort() const;
    int32_t writeLength() const { return writeLength_; }
    const PendingList& pending() const { return pending_; }
    const ReceiveMemory& received() const { return received_; }

private:
    void closeSocket();
    const std::string& senderText(uint32_t address);

    bool initialised_ = false;
    platform::SocketHandle socket_ = platform::kNoSocket;
    std::vector<uint8_t> writeBuffer_;
    std::vector<uint8_t> receiveBuffer_;
    int32_t writeLength_ = 1;  // position 0 holds the type byte
    IdentifierSequence identifiers_;
    PendingList pending_;
    ReceiveMemory received_;
    Clock clock_ = platform::tickCount;
    AddressLookups lookups_;
    uint32_t lastSender_ = 0;
    std::string lastSenderText_ = "0.0.0.0";
};

}  // namespace vx
