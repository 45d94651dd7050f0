def main():
    a = [(i * 7919) % 100003 for i in range(1, 1000000 + 1)]
    a.sort()
    j = ",".join(str(x) for x in a)
    print(len(a))
    print(a[0])
    print(a[-1])
    print(len(j))


main()
