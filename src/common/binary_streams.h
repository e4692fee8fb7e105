// The three standard streams as raw bytes. Every program of the kit calls
// kit_binary_std_streams first, so that what it reads and writes is the
// same bytes on every system.
#pragma once

extern "C" {

// Puts standard input, output and error in binary mode where the C runtime
// translates text (line ends become CR LF, and reading stops at a 0x1A
// byte otherwise); elsewhere it does nothing. A stream that is not open is
// left alone. Call it before the streams are first used.
void kit_binary_std_streams(void);
}
