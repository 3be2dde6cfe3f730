/* Resource module with no resources, for programs and tests that link the
 * PM stand-in without a compiled resource script. */
const unsigned char pmAppResourceData[1] = {0};
const unsigned long pmAppResourceSize = 0;
