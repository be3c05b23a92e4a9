#include "settings/chartpoints.h"

int ChartPoints = 100;
