// Builds: global/ stands on platform/.
#include "global/records.h"
#include "platform/path.h"
