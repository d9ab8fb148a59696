namespace B {}
