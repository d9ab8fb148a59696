#include "fyq.h"
