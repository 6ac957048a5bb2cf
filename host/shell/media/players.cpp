#include "host/shell/media/players.h"
