// The identity of a program that defines none of its own, as the tests of
// the stand-in.  A program's own pmAppIdentity, linked before this library,
// keeps this object out.
#include "pm/pm.h"

const APPIDENTITY pmAppIdentity = {"pm", "PM_", "../share/pm", "../lib/pm/backends"};
