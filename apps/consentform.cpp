// The program a fund's application starts: record file to prepared consent page in a preview.
int main() { return 0; }
