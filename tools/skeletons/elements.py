def build(out): return []
