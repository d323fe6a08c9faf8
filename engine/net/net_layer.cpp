#include "net/net_layer.h"

#include <cstring>

namespace vx {

namespace {
// A flood of acknowledgements or repeats must not keep one receive call
// spinning: after this many datagrams without a message it reports none.
constexpr int kMaxDatagramsPerReceive = 1024;
}  // namespace

bool NetLayer::init() {
    free();
    // The buffers first: when they cannot be had, the layer stays
    // uninitialised instead of initialised without them.
    std::vector<uint8_t> writeBuffer(kMaxDatagram), receiveBuffer(kMaxDatagram);
    if (!platform::startSockets()) return false;
    initialised_ = true;
    writeLength_ = 1;
    pending_.clear();
    socket_ = platform::kNoSocket;
    identifiers_.reset();
    writeBuffer_.swap(writeBuffer);
    receiveBuffer_.swap(receiveBuffer);
    return true;
}

void NetLayer::free() {
    if (!initialised_) return;
    closeSocket();
    writeBuffer_ = {};
    receiveBuffer_ = {};
    pending_.clear();
    platform::stopSockets();
    initialised_ = false;
}

void NetLayer::closeSocket() {
    if (socket_ != platform::kNoSocket) platform::closeSocket(socket_);
    socket_ = platform::kNoSocket;
}

int32_t NetLayer::initSocket(uint16_t port) {
    if (!initialised_) return 0;  // as without the sockets library started
    closeSocket();
    platform::SocketHandle s = platform::createUdpSocket();
    if (s == platform::kNoSocket) return 0;
    if (!platform::setNonBlocking(s)) {
        platform::closeSocket(s);
        return 0;
    }
    platform::enableBroadcast(s);  // without it only broadcasts fail
    if (!platform::bindSocket(s, port)) {
        platform::closeSocket(s);
        return 0;
    }
    socket_ = s;
    return static_cast<int32_t>(s);
}

uint16_t NetLayer::localPort() const { return hasSocket() ? platform::socketPort(socket_) : 0; }

bool NetLayer::write(const void* data, int32_t length) {
    if (!initialised_ || !hasSocket() || length <= 0 || !data) return false;
    if (static_cast<int64_t>(writeLength_) + length >= static_cast<int64_t>(kMaxDatagram)) return false;
    std::memcpy(writeBuffer_.data() + writeLength_, data, static_cast<size_t>(length));
    writeLength_ += length;
    return true;
}

int32_t NetLayer::send(const char* host, uint16_t port, bool reliable) {
    if (!initialised_ || !hasSocket()) return 0;
    platform::Endpoint to{platform::kBroadcastAddress, port};
    // An address that does not parse is an error, not a broadcast.
    if (host && !platform::parseIPv4(host, &to.address)) return -1;
    const size_t length = static_cast<size_t>(writeLength_);
    if (!reliable || !host) {
        writeBuffer_[0] = static_cast<uint8_t>(DatagramType::Plain);
        return platform::sendTo(socket_, writeBuffer_.data(), length, to);
    }
    // The identifier takes a byte more than the type alone: a full write
    // buffer would not fit in one datagram, and a cut message is no message.
    if (length - 1 + kReliableHeader > kMaxDatagram) return -1;
    // The identifier is used up only once the message is kept: a send that
    // fails for lack of memory leaves the sequence as it was.
    IdentifierSequence identifiers = identifiers_;
    TAPLpacket p;
    p.identifier = identifiers.next();
    p.time = clock_();
    p.length = static_cast<uint16_t>(length);
    p.port = port;
    p.host = dottedAddress(to.address);
    p.address = to.address;
    p.data = makeReliableDatagram(p.identifier, writeBuffer_.data() + 1, length - 1);
    pending_.add(std::move(p));
    identifiers_ = identifiers;
    const TAPLpacket& sent = pending_.entries().back();
    return platform::sendTo(socket_, sent.data.data(), sent.data.size(), to);
}

const std::string& NetLayer::senderText(uint32_t address) {
    if (address != lastSender_) {
        lastSender_ = address;
        lastSenderText_ = dottedAddress(address);
    }
    return lastSenderText_;
}

int32_t NetLayer::receive(void* buffer, int32_t size, const char** host, int32_t* port, int32_t* length) {
    if (!initialised_ || !hasSocket() || !buffer || size < 1 || size > static_cast<int32_t>(kMaxDatagram))
        return 0;
    int32_t result = -1;
    for (int i = 0; i < kMaxDatagramsPerReceive; ++i) {
        platform::Endpoint from;
        const int n = platform::receiveFrom(socket_, receiveBuffer_.data(), static_cast<size_t>(size), &from);
        if (n <= 0) break;
        const InboundDatagram d = readDatagram(receiveBuffer_.data(), static_cast<size_t>(n));
        if (d.kind == InboundDatagram::Kind::Empty) {
            result = 0;
            break;
        }
        if (n > 1) {
            if (host) *host = senderText(from.address).c_str();
            if (port) *port = from.port;
        }
        if (d.kind == InboundDatagram::Kind::Ignored) continue;
        if (d.kind == InboundDatagram::Kind::Ack) {
            pending_.acknowledge(d.identifier, from.address, from.port);
            continue;
        }
        if (d.kind == InboundDatagram::Kind::Reliable) {
            const ReceiveMemory::Verdict v = received_.remember(from.address, from.port, d.identifier, clock_());
            if (v == ReceiveMemory::Verdict::Full) continue;
            uint8_t ack[kAckSize];
            makeAckDatagram(d.identifier, ack);
            platform::sendTo(socket_, ack, kAckSize, from);
            if (v == ReceiveMemory::Verdict::Repeat) continue;
        }
        std::memcpy(buffer, receiveBuffer_.data() + d.messageOffset, d.messageSize);
        result = static_cast<int32_t>(d.messageSize);
        break;
    }
    if (length) *length = result;
    return result;
}

void NetLayer::update() {
    if (!initialised_) return;
    pending_.update(clock_(), [this](const TAPLpacket& p) {
        if (hasSocket()) platform::sendTo(socket_, p.data.data(), p.data.size(), {p.address, p.port});
    });
}

}  // namespace vx
