# Sources kept out of the unity batches of their target, as "target source..." entries. Every
# source shares a batch today: a name at file scope (a constant, a helper, a fixture or an enum in
# an anonymous namespace) says what it is in its own file, and what several files share lives in
# one header. A new clash shows as "redefinition of" (or an ambiguous call) in a unity build: name
# the thing after its file, or move what is really the same into a shared header. List a source
# here only when it truly cannot share a batch, with the reason beside it.
set(ZV_UNITY_APART)
