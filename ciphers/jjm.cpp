#include "jjm.h"
