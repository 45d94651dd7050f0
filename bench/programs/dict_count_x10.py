def main():
    d = {}
    for i in range(1, 1000000 + 1):
        key = "w" + str((((i % 10007) * 7919) % 10007) % 1000)
        d[key] = d.get(key, 0) + 1
    print(len(d))
    print(d["w3"])
    print(d["w500"])
    s = 0
    t = 0
    for k in range(1000):
        key = "w" + str(k)
        s = s + d[key]
        t = t + k * d[key]
    print(s)
    print(t)


main()
