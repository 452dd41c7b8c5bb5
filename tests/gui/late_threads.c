/* Every thread the program starts runs its first instruction 3 s late, as
   on a machine whose scheduler is far behind: a library that gives its new
   thread a second to run, then frees what the thread uses, is caught.
   Loaded by LD_PRELOAD into a program a test runs; changes nothing else. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>

struct late_start {
    void *(*run)(void *);
    void *argument;
};

static void *start_late(void *p) {
    struct late_start start = *(struct late_start *)p;
    free(p);
    struct timespec late = {3, 0};
    while (nanosleep(&late, &late) != 0) {
    }
    return start.run(start.argument);
}

int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*run)(void *), void *argument) {
    typedef int (*create_t)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static create_t create;
    if (!create) create = (create_t)dlsym(RTLD_NEXT, "pthread_create");
    struct late_start *start = malloc(sizeof *start);
    if (!start) return create(thread, attributes, run, argument);
    start->run = run;
    start->argument = argument;
    const int status = create(thread, attributes, start_late, start);
    if (status != 0) free(start);
    return status;
}
