// The network part of the demo: two demo instances talk over UDP. Every
// process step each sends its state (a step counter, the angle of a train
// going round its track and how many messages it has heard) to its peer and
// draws the peer's train from what arrives. Without --peer the demo is its
// own peer over loopback, so the part still shows a round trip.
//
// Only datagrams from the peer's own address and port are taken; the rest
// are counted and dropped. The peer must be a single host: broadcast-like
// addresses (last number 0 or 255) are refused.
#pragma once

#include <string>

namespace demo_network {

// The port used when none is given, and the first of the few tried when the
// demo picks its own.
constexpr int kDefaultPort = 47600;

// From the command line, before the engine starts: "--peer HOST[:PORT]"
// (PORT defaults to kDefaultPort) and "--port N" (0: the first free one from
// kDefaultPort on). False, after saying why, for a malformed value.
bool configure(const std::string& peer, int port);
// In the init callback: starts the message layer, opens the socket, finds the peer.
void init();
// Every process step, shown or not: sends our state, takes what arrived.
void process();
// Every frame while the part is shown.
void draw(int screenWidth, int screenHeight);
// Whether something came from the peer (or the network could not start).
bool ready();
// In the quit callback: logs and prints how many messages came from the
// peer, and closes the socket.
void quit();

}  // namespace demo_network
