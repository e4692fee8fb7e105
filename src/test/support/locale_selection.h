// Deferred selection of the locale from the environment. Selecting it costs
// about as much as the rest of a short run, so it happens only where the
// locale can change what is written: the printable test of quoting and the
// system's error texts.
#pragma once

// Calls setlocale(LC_ALL, "") the first time; later calls do nothing.
// errno is left as it was.
void ensure_locale_selected();
