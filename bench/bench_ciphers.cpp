// benchmarks for ciphers
