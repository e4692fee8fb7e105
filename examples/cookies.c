/* A source file of the interpreter with documentation cookies: the regions
   between cookies are what the documentation extractor wants. */
#include "halvo.h"

static int counter = 0;

^^ hl_define ("counter-next", 0x1F) ^^
int counter_next (void) { return ++counter; }

^^ {
  hl_doc ("counter-reset", "Set the counter back to zero.")
  ^^ counter = 0;
^^ }
void counter_reset (void) { counter = 0; }
