#pragma once
#include "core/date_time.h"
