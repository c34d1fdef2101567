// Must not build: global/ is below convert/ and cannot see its headers.
#include "convert/code_page.h"
#include "global/records.h"
