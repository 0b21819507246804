/*
 * Hands the arguments to demarrer and returns its result as exit code.
 */
#include "Corvane/Demarrage.h"

int main(int argc, char **argv)
{
    return corvane::demarrer(argc, argv);
}
