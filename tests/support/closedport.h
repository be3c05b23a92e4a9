// A loopback port that nobody listens on, for tests that must see a server refuse the connection: the
// system hands out a free port to a socket bound to port 0, and the socket is closed at once.
#pragma once

int ClosedLoopbackPort();
