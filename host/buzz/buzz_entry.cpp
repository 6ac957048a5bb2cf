#include "host/buzz/buzz_entry.h"
