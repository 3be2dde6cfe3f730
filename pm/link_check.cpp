// Linked with the whole of one layer's library and the layers below it
// (pm/CMakeLists.txt): the link fails when a file of the layer calls into a
// layer above.  Never run.
int main() { return 0; }
