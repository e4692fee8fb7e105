// The words `test` evaluates, as the system gave them to the process. Each
// system's file_system_<system>.cc defines it beside the conversions of
// text that its file names go through.
#pragma once

// The words of the process, entry 0 the invocation name, as bytes that the
// functions of file_system.h take as file names, given the C runtime's
// argument count and vector: on POSIX the vector itself; on Windows the
// wide command line written as UTF-8, *count then set to its number of
// words. Running out of memory ends the process through malloc_or_die.
char **command_words(int *count, char **vector);
