def main():
    s = ""
    for _ in range(100000):
        s = s + "abc"
    print(len(s))


main()
