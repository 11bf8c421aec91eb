// Tests parse texts they wrote themselves: not read.
void test() { document.Parse("{}"); }
