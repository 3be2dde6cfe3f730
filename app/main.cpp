/*
 * Hands the arguments to TelvaneMain and returns its result as the exit code.
 */
#include "app/telvane.h"

int main(int argc, char *argv[])
{
    return TelvaneMain(argc, argv);
}
