/* The floor of the start-up benchmark: a program that does nothing, built
   and linked the way the kit's programs are. */
int main(void) {
  return 0;
}
