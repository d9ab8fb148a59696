// benchmarks for telegraph
