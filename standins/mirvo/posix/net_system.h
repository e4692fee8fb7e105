// The socket headers of a POSIX system, for the files of the network layer
// that every system compiles.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
