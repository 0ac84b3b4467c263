// The export "random" shares its name with the C library's random(); this file stays free of
// <stdlib.h> so that the two declarations never meet.

#include "usbbridge/UsbBridgeZelvark.h"

namespace bridge {
double randomFromLocalTime();
}

double bridgeRandom(void)
{
    return bridge::randomFromLocalTime();
}
