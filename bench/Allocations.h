#ifndef BENCH_ALLOCATIONS_H
#define BENCH_ALLOCATIONS_H

/** The number of operator new calls so far in the process (Allocations.cpp replaces it). */
long allocations();

#endif
