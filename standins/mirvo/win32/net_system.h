// The socket headers of Windows, for the files of the network layer that
// every system compiles.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
