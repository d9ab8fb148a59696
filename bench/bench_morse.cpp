// benchmarks for morse
