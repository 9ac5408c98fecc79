// Linked into the libFuzzer workers only (not the corpus replays): AddressSanitizer's defaults
// for a worker that runs millions of inputs. The sanitizer keeps every distinct call stack of an
// allocation and of a free for as long as the process lives, and the scene and script readers
// recurse as deep as their input nests, so a worker with the usual 30-frame stacks grew without
// end (to about 1 GB in a million inputs) on stacks alone. One frame keeps it flat; a crash the
// worker finds still shows its own full stack, and replaying the input in the asan build
// (tests/fuzz/corpus, tools/test.sh asan) shows where the memory was allocated and freed.
// ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() { return "malloc_context_size=1"; }
