// Batch front end: the same run, exporting the prepared page straight to PDF.
int main() { return 0; }
