#include "qzm.h"
