#include "integer_strings.h"
